// Every resource id of the program with its numeric value.
#pragma once
