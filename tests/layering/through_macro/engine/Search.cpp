// Engine source that includes an app header through a macro instead of a literal path.
#define WINDOW_HEADER "app/KesDoc.h"
#include WINDOW_HEADER
