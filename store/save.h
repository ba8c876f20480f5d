// save.h - the 24-byte save file beside the executable: appearance and needs.
#pragma once
struct App;

// At start-up, after initCat: the saved appearance and needs, or a random
// appearance (seven randomUnit draws) when there is no file.
void loadState(App* app);
// At shut-down, before the images are released. Overwrites in place.
void saveState(App* app);
