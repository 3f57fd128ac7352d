/*
 * Picks the reference fits of one model out of the parsed blocks of the reference file and
 * converts their plain vectors into the fitter's own vector type.
 */
#include "tests/analysis/fitting/referencecases.h"

#include "tests/support/referenceblocks.h"

std::vector<ReferenceCase> referenceCases(const std::string& model)
{
    std::vector<ReferenceCase> selected;
    for (const ReferenceBlock& block : readReferenceBlocks(FITTING_REFERENCE_FILE)) {
        // Blocks without a model word are passed over, so the result can be empty; tests that loop
        // over it need to check its size.
        if (block.words.count("model") == 0 || block.words.at("model") != model)
            continue;
        ReferenceCase c;
        c.name = block.name;
        c.model = model;
        c.x = block.at("x");
        c.y = block.at("y");
        c.sigma = block.at("sigma");
        c.start = block.at("start");
        c.parameters = block.at("parameters");
        c.errors = block.at("errors");
        c.chiSquare = block.value("chisquare");
        selected.push_back(c);
    }
    return selected;
}

FitVector toFitVector(const std::vector<double>& values)
{
    // The count is set up front because assigning to an index outside it throws.
    FitVector vector(static_cast<std::int32_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        vector[static_cast<std::int32_t>(i)] = values[i];
    return vector;
}
