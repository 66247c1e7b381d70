#pragma once
// The on-screen keyboard (keyboard.h) and the text box that binds it when tapped (textBox.h).
#include "libraries/libKeyboard/keyboard.h"
#include "libraries/libKeyboard/textBox.h"
