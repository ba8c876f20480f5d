// simulation.h - one simulation frame of the cat's life (run while no menu is
// open), with the tick inside it.
#pragma once
struct World;

// The thirteen steps: cursor, ground, carried cursor, grab, grounded test, state
// action, frame bound, clamps, composition, integration, tick, throw, tick clock.
void simulationFrame(World* world);
