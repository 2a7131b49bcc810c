#include "scanbeam.h"

bool BeamRecord::Calc_Set_Left_Right(BeamRecord*) { return false; }
void ScanBeam::SetWindingFlags(int) {}
