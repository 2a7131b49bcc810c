// Interactive test console (stub).
#include "engine.h"

int main() { return 0; }
