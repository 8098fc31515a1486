#pragma once
// Registers the outputs that runs make for their destinations (see
// page_output_maker.h): the printer output for the printer. The preview
// window's output is not built yet, so a run to the window finds none.
void registerPageOutputs();
