// The heap set up at start for the large blocks the stages allocate and free one after another:
// the room of the memo texts and the record windows.
#pragma once

namespace lexomat {

// Keeps those blocks on the heap, with their pages mapped in one call beforehand, so that a stage
// reuses the pages the one before it freed instead of having them mapped and zeroed afresh one
// page fault at a time. Where the kernel cannot map pages in advance, they are mapped as they are
// touched.
void prepare_heap_for_stages();

}  // namespace lexomat
