// The resources library's own registration steps, one per kind of table; RegisterTolva2Resources
// runs them all.
#pragma once

void RegisterAcceleratorTables();
void RegisterMenus();
void RegisterToolBars();
void RegisterDialogs();
// Bitmaps, icons and cursors drawn by the program's own code (resources/art/).
void RegisterArt();
