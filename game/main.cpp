// Entry point: the runner parses the command line; the game boots on the runtime it makes.
#include "boot.h"
#include "engine/app/app.h"

int main(int argc, char** argv) {
    return engine::runApp(argc, argv, game::appDescription());
}
