// save.h - the 24-byte save file: appearance and needs.
#pragma once
struct SaveLocation;
struct World;

// At start-up, after initCat and chooseSaveLocation: the saved appearance and
// needs from save->readPath, or a random appearance (seven drawUnit draws)
// when there is no file.
void loadState(World* world, const SaveLocation* save);
// At shut-down (or when the display is lost), before the images are released:
// the file at save->writePath is replaced as a whole, keeping any bytes a
// longer file holds past the 24th.
void saveState(const World* world, const SaveLocation* save);
