// How a message names the module a text or a plan line means, and why such
// a module cannot be sent anything.
#pragma once

#include <string>
#include <vector>

#include "cli/output/console.h"
#include "engine/plan_lines.h"
#include "engine/site.h"

namespace vorlanth::cli {

// The name a line gives its module: its ID, or else its module MAC.
std::string EntryName(const PlanLine& entry);

// Says why a module cannot be sent anything, for `named` (as the user gave
// it); false then. True for a module found.
bool ReportResolution(Console& console, const std::string& named, const Resolution& resolution);

// Why an ambiguous module is sent nothing: the modules that answer under
// its ID, or, when they all show one module MAC, the one MAC they share.
std::string AmbiguityText(const Resolution& resolution, Language language);

// Why a line whose id and mac name two modules is refused.
std::string DisagreementText(const MacDisagreement& disagreement, Language language);

// "module MAC 06:..:01 from 10.0.0.1:50000, module MAC 06:..:02 from ...".
std::string SharingText(const std::vector<const FoundModule*>& modules, Language language);

}  // namespace vorlanth::cli
