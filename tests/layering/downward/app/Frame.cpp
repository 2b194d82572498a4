#include "app/model/Model.h"
#include "app/Plain.h"

#include <wx/frame.h>
