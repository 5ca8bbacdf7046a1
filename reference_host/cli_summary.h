// The readable text tarnvel-host prints: what the dialog showed and what the host model holds.
#pragma once

#include <string>

#include "reference_host/import_run.h"
#include "reference_host/reference_host.h"

std::string DialogSummary(const DialogContents& dialog);
std::string ModelSummary(const ReferenceHostModel& host);

// Why a read command may have failed, judged by the host from the file itself, for the message
// when the plug-in left none.
std::string DiagnoseUnreadableFile(const std::string& path);
