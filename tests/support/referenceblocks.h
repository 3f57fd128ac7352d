#pragma once

#include <map>
#include <string>
#include <vector>

// One block of a committed reference data file, as written by the scripts
// beside the data:
//
//     case NAME
//     key word            (a line whose values are not all numbers)
//     key 1.0 2.5 ...     (a line of numbers)
//     end
//
// Lines starting with '#' and empty lines are skipped.
struct ReferenceBlock {
    std::string name;
    std::map<std::string, std::string> words;
    std::map<std::string, std::vector<double>> numbers;

    bool has(const std::string& key) const { return numbers.count(key) != 0; }
    // The numbers of a key; throws std::runtime_error naming the block and
    // the key when it is missing.
    const std::vector<double>& at(const std::string& key) const;
    // The single number of a key (the first of its line).
    double value(const std::string& key) const { return at(key).at(0); }
};

// Every block of the file in order; throws std::runtime_error when the file
// cannot be read.
std::vector<ReferenceBlock> readReferenceBlocks(const std::string& path);
