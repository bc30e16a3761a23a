#pragma once
// The process-model library: BusinessProcess and every class reached from it.

#include "platform/processmodel/BusinessProcess.h"
#include "platform/processmodel/DistributionMethod.h"
#include "platform/processmodel/ResourceTypes.h"
#include "platform/processmodel/SimulationSchedule.h"
