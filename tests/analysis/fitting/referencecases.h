#pragma once

#include "analysis/fitting/fitvector.h"

#include <string>
#include <vector>

// One reference fit of synthetic Poisson data, computed independently by
// reference/make_reference.py.
struct ReferenceCase {
    std::string name;
    std::string model;
    std::vector<double> x;
    std::vector<double> y;
    std::vector<double> sigma;
    std::vector<double> start;
    std::vector<double> parameters;
    std::vector<double> errors;
    double chiSquare = 0.0;
};

// Every case of the reference file whose model is model.
std::vector<ReferenceCase> referenceCases(const std::string& model);

FitVector toFitVector(const std::vector<double>& values);

// The integer a call throws, or 0 when it throws nothing.
template <typename Call>
int thrownInteger(Call call)
{
    try {
        call();
    } catch (int code) {
        return code;
    }
    return 0;
}
