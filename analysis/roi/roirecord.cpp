/*
 * Looks the name up in the Qt translation context "RoiRecord" at each call, so the text follows
 * the translator installed then; the code is matched as stored, without mapping.
 */
#include "analysis/roi/roirecord.h"

#include <QCoreApplication>

QString fitMethodName(int32_t method)
{
    switch (method) {
    case FitLmGaussian:
        return QCoreApplication::translate("RoiRecord", "LM Gaussian");
    case FitLmGaussianExtreme:
        return QCoreApplication::translate("RoiRecord", "LM Gaussian Extreme");
    case FitBayesianGaussian:
        return QCoreApplication::translate("RoiRecord", "Bayesian Gaussian");
    case FitLmGaussianSkew:
        return QCoreApplication::translate("RoiRecord", "LM Gaussian Skew");
    default:
        return QString();
    }
}
