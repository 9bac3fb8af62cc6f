#include "Processors.h"

#include "TThread.h"

SystemProcessors::SystemProcessors() : SystemProcessors(TThread::processorCount()) {}
