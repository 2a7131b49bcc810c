#include "scanbeam.h"

bool ScanBeam::InsertNodeLinks(BeamPassType, DL_Iter<VostaLink>*) { return false; }
bool ScanBeam::MoveToNode(BeamPassType, DL_Iter<VostaLink>*) { return false; }
int ScanBeam::FindNodeOnLinks() { return 0; }
int ScanBeam::FindVerticalCrossings(Line*) { return 0; }
