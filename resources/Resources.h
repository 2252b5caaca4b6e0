// Hands the program's resource tables to the layer; the program and the test fixture call it once.
#pragma once

void RegisterTolva2Resources();
