#pragma once
namespace engine {
int runApp(int argc, char** argv);
}
