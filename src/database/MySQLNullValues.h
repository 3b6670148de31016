#pragma once

namespace tavrin {

class TAdoConnection;

// On MySQL and outside an add job: ratings below 25 and BPM 0 of the track rows become NULL, on the connection
// given. Each statement's error is logged, never raised.
void FixMySQLNULLBugs(TAdoConnection &AConnection);

} // namespace tavrin
