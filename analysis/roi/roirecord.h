#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// The fit methods of an ROI, by the code stored in document files. A code
// outside 0..3 read from a file is fitted and drawn as LM Gaussian but keeps
// its value.
enum FitMethod : int32_t {
    FitLmGaussian = 0,
    FitLmGaussianExtreme = 1,
    FitBayesianGaussian = 2,
    FitLmGaussianSkew = 3,
};

// The translated name of a fit method code ("LM Gaussian", "LM Gaussian
// Extreme", "Bayesian Gaussian", "LM Gaussian Skew"); an empty text for a
// code outside 0..3.
QString fitMethodName(int32_t method);

// One region of interest of the analysis spectrum: a run of consecutive data
// points, addressed both by data index (into the plot's channel and count
// vectors) and by channel. The plot holds its ROIs by value.
struct RoiRecord {
    int32_t startIndex = -1;   // first point; -1 when its channel was not found in a document
    int32_t endIndex = -1;     // last point
    int32_t startChannel = -1; // channel of the point at startIndex
    int32_t endChannel = -1;   // channel of the point at endIndex
    int32_t curveId = -1;      // 20 for an ROI drawn with the mouse, -1 for one read from a document
    int32_t spareId1 = -1;
    int32_t spareId2 = -1;
    QString label;

    double integral = 0.0; // net counts above the background line
    double integralUncertainty = 0.0;
    double background = 0.0; // total background counts under the ROI
    double backgroundUncertainty = 0.0;

    double fitArea = 0.0; // sum of the fitted peak (without background) over the ROI's points
    double fitAreaUncertainty = 0.0;
    double fitHeight = 0.0;
    double fitHeightUncertainty = 0.0;
    double fitCentroid = 0.0; // channel at the fitted centre, between the channels of the points around it
    double fitCentroidUncertainty = 0.0;
    double fitWidth = 0.0; // w of A exp(-((x - c) / w)^2) (or the method's own form), in data points
    double fitWidthUncertainty = 0.0;
    double fitSkew = 0.0;
    double fitSkewUncertainty = 0.0;
    int32_t fitMethod = FitLmGaussian;
    double reducedChiSquare = 0.0; // above 0: a fit is present

    std::vector<double> backgroundData; // the background line at each point of the ROI
    std::vector<double> fitData;        // fitted peak plus background at each point; empty without a fit

    bool hasFit() const { return reducedChiSquare > 0.0; }
    // True when both ends address points of a spectrum of pointCount points
    // in order (start before end): only such an ROI is drawn, fitted or edited.
    bool isWithin(std::size_t pointCount) const
    {
        return startIndex >= 0 && startIndex < endIndex && static_cast<std::size_t>(endIndex) < pointCount;
    }
};
