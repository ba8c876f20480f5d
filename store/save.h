// save.h - the 24-byte save file: appearance and needs.
#pragma once
struct App;

// At start-up, after initCat and chooseSaveLocation: the saved appearance and
// needs from app->save.readPath, or a random appearance (seven randomUnit
// draws) when there is no file.
void loadState(App* app);
// At shut-down (or when the display is lost), before the images are released:
// the file at app->save.writePath is replaced as a whole, keeping any bytes a
// longer file holds past the 24th.
void saveState(App* app);
