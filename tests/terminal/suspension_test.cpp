// Stops and continues of the game on a pseudo-terminal.
