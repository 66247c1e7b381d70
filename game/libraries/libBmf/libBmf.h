#pragma once
// Bitmap fonts and the texts drawn from them. Every text the game shows is a BmfText: a group of
// lines, each a group of glyph images cut from one font picture, laid out by the game itself so it
// looks the same everywhere.
//
// The library's parts: the fonts and their registry (font.h), the text object (text.h), texts over
// dark copies of themselves (layered.h) and the emoticons (symbols.h).
#include "libraries/libBmf/font.h"
#include "libraries/libBmf/layered.h"
#include "libraries/libBmf/symbols.h"
#include "libraries/libBmf/text.h"
