#pragma once

#include "analysis/roi/roirecord.h"

#include <QString>

#include <cstdint>
#include <vector>

class QXmlStreamWriter;
class XmlFileReader;

// What the spectrum plot keeps in its section of the document file: the
// count calibration, the working region, the points and the ROIs. The
// defaults are the values of a plot just made (100 points at channel 0 with
// count 0, calibration 0 + 1 x counts), so a section read from a file that
// lacks a part holds for it what such a plot holds.
struct SpectrumSection {
    double intercept = 0.0; // calibrated value = intercept + slope x counts
    double slope = 1.0;
    double workingRegionStart = 0.0; // in channels
    double workingRegionEnd = 0.0;
    std::vector<uint32_t> channels = std::vector<uint32_t>(100, 0);
    std::vector<uint32_t> counts = std::vector<uint32_t>(100, 0); // one per channel entry
    std::vector<RoiRecord> rois;

    // What reading a file found. Parts that are not marked here were missing
    // and keep the values above; the plot leaves its own values for them.
    bool hasCalibration = false; // intercept and slope are the file's
    // CALIBRATION was there but gave an intercept or slope that is no finite
    // number: intercept and slope keep their values, so the plot keeps its
    // calibration.
    bool calibrationUnusable = false;
    bool hasWorkingRegionStart = false;
    bool hasWorkingRegionEnd = false;
    bool hasSpectrum = false; // channels and counts are the file's (possibly none)
    bool hasRois = false;     // rois are the file's
};

// The text of a value pair split at blanks (empty parts dropped): the first
// part becomes value and the second uncertainty, each only when it is a
// number; an output whose part is missing or no number keeps its value.
void parseValueUncertainty(const QString& text, double& value, double& uncertainty);

namespace SpectrumSectionFile {

// Writes the section under the writer's current element, in this order:
//
//   CALIBRATION      INTERCEPT and SLOPE, fixed notation with 6 decimals
//   WREGION          "start end", each truncated toward zero to an integer
//   SPECTRUM         one DATA "channel count" per point, both unsigned
//                    decimals, in point order (an empty SPECTRUM without points)
//   ROIS             only with ROIs: one ROI per ROI in list order, attribute
//                    ID its position, children LABEL (the label), START and
//                    END (its channels), INTEGRAL, BACKGROUND (value pairs),
//                    BACK_YDATA (only with a background line) and FIT_RESULTS
//                    (only with a fit: FIT_METHOD, FIT_CHISQR in 'E' form,
//                    FIT_AREA, FIT_CENTROID, FIT_WIDTH, FIT_HEIGHT, FIT_SKEW
//                    as value pairs, FIT_YDATA only with a fit curve)
//
// A value pair is formatValueError(value, uncertainty, 6, false); a curve
// is its values in 'g' form with 6 significant digits, one blank apart.
// Characters that XML cannot carry become U+FFFD in the labels.
//
// The section belongs under the root of a document file: the writer's
// current element is the root. On a writer that writes UTF-8 to a device
// most DATA elements go to the device directly, formatted as the writer
// formats elements at that depth; the text is the same either way.
void write(QXmlStreamWriter& writer, const SpectrumSection& section);

// Reads the section from the children of the document's root, one child at
// a time, as the document's reader meets them. Only the first CALIBRATION,
// WREGION, SPECTRUM and ROIS are read; within them (and within each ROI and
// its FIT_RESULTS) only the first element of each name. Numbers are read
// without checks: an INTERCEPT, SLOPE, DATA field, START, END, FIT_METHOD
// or FIT_CHISQR that is no number gives 0 (a missing SLOPE too); a value
// pair half or curve value that is no number is skipped, and so is a
// WREGION part. Every DATA gives one point. Nothing of an ROI is computed:
// it is taken as stored, in file order.
class Reader {
public:
    // At the start tag of a child of the root: reads it into section and
    // returns true when it is one of the section's elements (a later one of
    // the same name is passed over); returns false, having read nothing, for
    // any other element.
    bool read(XmlFileReader& reader, SpectrumSection& section);

    // After the root has been read: each ROI's startIndex and endIndex
    // become the position of the first point whose channel is its START or
    // END channel, or -1 when no point has it (and when the file gave none).
    // Each limit is looked up by binary search (the channels sorted once
    // when they do not ascend), so many ROIs over many points load in
    // proportion.
    void finish(SpectrumSection& section) const;

private:
    void readCalibration(XmlFileReader& reader, SpectrumSection& section);
    void readSpectrum(XmlFileReader& reader, SpectrumSection& section);
    void readRois(XmlFileReader& reader, SpectrumSection& section);
    RoiRecord readRoi(XmlFileReader& reader);

    bool calibrationRead_ = false;
    bool workingRegionRead_ = false;
    bool spectrumRead_ = false;
    bool roisRead_ = false;
    // Per ROI read: whether START and END were given.
    std::vector<std::pair<bool, bool>> limitsGiven_;
};

} // namespace SpectrumSectionFile
