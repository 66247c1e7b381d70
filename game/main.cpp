// Entry point: the runner parses the command line; the game boots on the runtime it makes.
#include "engine/app/app.h"
#include "boot.h"

int main(int argc, char** argv) { return engine::runApp(argc, argv, game::appHooks()); }
