#include <app/KesDoc.h>
