#include "Processors.h"

#include "threads/TThread.h"

SystemProcessors::SystemProcessors() : SystemProcessors(TThread::processorCount()) {}
