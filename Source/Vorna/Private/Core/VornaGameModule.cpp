// Game module.
