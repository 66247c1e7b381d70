/*
 * Answers where the game runs and prints a numbered listing of the library to the log. Both
 * functions are free of stored state: the first reads the runtime's configuration on each call,
 * the second walks a fixed table of names and descriptions.
 */
#include "libraries/libFunction/about.h"

#include "engine/core/log.h"
#include "libraries/runtime/runtime.h"

namespace libFunction {

bool isDevice() {
    // An exact, case-sensitive match: an empty or unknown environment text counts as not being a
    // device.
    return rt().config().environment == "device";
}

void help() {
    // Pairs of name and description, kept by hand: nothing ties a row to the function it names, so
    // a renamed or added operation needs its row changed here too. A row needs both texts, since a
    // missing second one would be a null pointer that the loop below appends to a string.
    static const char* const lines[][2] = {
        {"removeTimer", "cancels a timer; gives back nothing"},
        {"pauseTimer", "pauses a running timer"},
        {"resumeTimer", "resumes a paused timer"},
        {"removeArrayTimer", "cancels every timer of a list; gives back a new empty list"},
        {"pauseArrayTimer", "pauses every timer of a list"},
        {"resumeArrayTimer", "resumes every timer of a list"},
        {"removeTransition", "cancels animations by handle, object or tag"},
        {"pauseTransition", "pauses animations by handle, object or tag"},
        {"resumeTransition", "resumes animations by handle, object or tag"},
        {"removeArrayTransition", "cancels every target of a list; gives back a new empty list"},
        {"pauseArrayTransition", "pauses every target of a list"},
        {"resumeArrayTransition", "resumes every target of a list"},
        {"removeObject", "removes a live display object"},
        {"objectIsExist", "whether a display object is still on the display"},
        {"getGlovalXY", "centre of an object's screen bounds"},
        {"posisionInObject", "whether a point lies inside an object's screen bounds"},
        {"hasCollided", "whether two objects' screen bounds overlap"},
        {"setImage", "replaces an image object by a new picture in its place"},
        {"addEventListener", "adds a handler to an object once per event name"},
        {"removeEventListener", "takes an object's handler off"},
        {"addSet", "gives an object setScale and setPosition for its rest pose"},
        {"getScale", "the horizontal and vertical scale factors and the distortion"},
        {"networkRequest", "sends a request and reports a network reply event"},
        {"networkCancel", "cancels a request"},
        {"networkDownload", "downloads into a file"},
        {"isNetworkConnection", "tries a connection to a host"},
        {"transitionMultiPath", "moves an object along several points"},
        {"hex2rgb", "colour components from hexadecimal text"},
        {"resizeImage", "makes an object movable, scalable and rotatable by touch"},
        {"isDevice", "true on a device, false in the simulator"},
        {"createPathImage", "numbered or named image paths"},
        {"convertSecondsToMin", "seconds as mm:ss"},
        {"countdownClock", "a countdown clock shown in a text object"},
        {"newEmbossedText2", "a text over one black shadow copy"},
        {"newStrokeText", "an outlined text"},
        {"newEmbossedText", "a text with a block shadow"},
        {"help", "this list"},
    };
    // Counted while printing, so a row put in the middle renumbers those after it.
    int n = 0;
    // The increment comes before the use, so numbering starts at 1: the first line reads
    // "[1.removeTimer]: cancels a timer; gives back nothing".
    for (const auto& l : lines)
        engine::log("[" + std::to_string(++n) + "." + l[0] + "]: " + l[1]);
}

} // namespace libFunction
