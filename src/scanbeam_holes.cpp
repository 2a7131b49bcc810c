#include "scanbeam.h"

bool ScanBeam::LinkHoles(bool, DL_Iter<VostaLink>*) { return false; }
