#pragma once

namespace tavrin {

class TTavrinMainForm;

// Hands each subsystem the services of those above it (the composition root's one job), once the global object
// and the journal exist.
void RegisterServices();
// Ends what the services run on threads of their own (the now-playing page's build), before the global object
// and the texts it reads go.
void ReleaseServices();

// Offers the crash reports that earlier runs left behind (nothing is sent unless the user reports it).
void OfferCrashReports();

// The main window once start-up made it; null before and after.
TTavrinMainForm *ProgramMainWindow();

} // namespace tavrin
