// Defines one global integer, set to zero, and nothing else.
int tz_placeholder_game = 0;
