// The main routine: the whole run, from the start-up text to the variable-label file.
#pragma once

namespace lexomat {

// Runs every stage once, in the fixed order of a run. Leaves by RunAborted when the user aborts
// at an error box, and by RunInterrupted on a keyboard interrupt.
void lexomat();

}  // namespace lexomat
