#include "engine/app/app.h"

#include <cstdio>

namespace engine {
int runApp(int, char**) { return 0; }
}
