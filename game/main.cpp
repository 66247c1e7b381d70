// Entry point: parses the command line and hands over to the application runner.
#include "engine/app/app.h"

int main(int argc, char** argv) { return engine::runApp(argc, argv); }
