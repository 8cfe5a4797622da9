// Start-up of every judging program of the kit.
#pragma once

// Attaches /dev/null to each of descriptors 0, 1 and 2 that is closed, so
// that no file opened later takes its number and receives what was meant for
// that stream. With `closed_output_must_fail`, descriptor 1 gets it read-only:
// every write to that standard output then fails, as it would have.
void attach_null_to_closed_standard_streams(bool closed_output_must_fail);
