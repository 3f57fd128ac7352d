#pragma once

#include <map>

class CTrazor;

// What the spectrum plots of both programs take alike from the shared
// preferences (common/sharedsettings.h): the frame of the plot and the look
// of its cursor. Each call reads the preferences anew.
namespace SpectrumPlotLook {

// The font size, the frame, both grids and the y scale type; returns the
// scale type.
int applyFrame(CTrazor& engine);

// The cursor type a stored type stands for (3, the vertical line, for the
// stored 0) and the tracer's marker: 0 and 3 a vertical line, 1 a cross, 2 a
// square, 4 a horizontal line, 5 a cross hair, any other none.
struct CursorLook {
    int cursorType;
    int markerType;
};
CursorLook cursorLookOf(int storedType);

// The cursor of the stored type in the preferred colour and angle: tracer 0
// switched on, then every tracer of tracers, on or off as it says, with the
// type's marker and value labels on spectrumCurve. selectionCurve becomes the
// curve drawn fresh over the cached plot (the selection being dragged).
// Returns the cursor type shown.
int applyCursor(CTrazor& engine, int storedType, std::map<int, bool>& tracers, int spectrumCurve,
                int selectionCurve);

} // namespace SpectrumPlotLook
