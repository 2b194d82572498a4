#pragma once

#include "app/Plain.h"
