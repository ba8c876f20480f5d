// save.cpp - the save file. Not written yet: every start is a first start.
#include "store/save.h"
#include "app/app.h"

void loadState(App* app) { (void)app; }
void saveState(App* app) { (void)app; }
