#include <document/TolvaDoc.h>

// Linked items are renamed after the selection by the embedding server; without it there are none.

void CTolvaDoc::UpdateItemNames() {}
