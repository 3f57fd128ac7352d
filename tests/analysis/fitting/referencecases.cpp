#include "referencecases.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace {

std::vector<ReferenceCase> loadAll()
{
    std::ifstream file(FITTING_REFERENCE_FILE);
    if (!file)
        throw std::runtime_error("cannot read " FITTING_REFERENCE_FILE);
    std::vector<ReferenceCase> cases;
    ReferenceCase current;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string key;
        if (!(words >> key) || key[0] == '#')
            continue;
        if (key == "case") {
            current = ReferenceCase();
            words >> current.name;
        } else if (key == "model") {
            words >> current.model;
        } else if (key == "end") {
            cases.push_back(current);
        } else {
            std::vector<double> values;
            for (double v; words >> v;)
                values.push_back(v);
            const std::map<std::string, std::vector<double>*> fields = {
                {"x", &current.x},         {"y", &current.y},
                {"sigma", &current.sigma}, {"start", &current.start},
                {"parameters", &current.parameters}, {"errors", &current.errors}};
            if (key == "chisquare" && values.size() == 1)
                current.chiSquare = values[0];
            else if (fields.count(key))
                *fields.at(key) = values;
            else
                throw std::runtime_error("unknown reference line: " + key);
        }
    }
    return cases;
}

} // namespace

std::vector<ReferenceCase> referenceCases(const std::string& model)
{
    std::vector<ReferenceCase> selected;
    for (const ReferenceCase& c : loadAll()) {
        if (c.model == model)
            selected.push_back(c);
    }
    return selected;
}

FitVector toFitVector(const std::vector<double>& values)
{
    FitVector vector(static_cast<std::int32_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        vector[static_cast<std::int32_t>(i)] = values[i];
    return vector;
}
