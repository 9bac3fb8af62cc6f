#pragma once

// Seconds of processor time that every thread of this process has taken so far: what a pass
// costs the machine, whichever of its threads did the work or waited for it.
double processorSeconds();
