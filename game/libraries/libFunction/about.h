#pragma once
// What the library tells of itself and of where it runs.
namespace libFunction {

// True on a device, false in the simulator.
bool isDevice();

// Lines "[n.name]: description" for every operation of the library.
void help();

} // namespace libFunction
