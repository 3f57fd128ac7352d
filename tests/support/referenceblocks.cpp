/*
 * Parses a reference data file line by line into blocks, filing each key under numbers or words by
 * whether its whole line reads as numbers, and looks numbers up by key.
 */
#include "tests/support/referenceblocks.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

const std::vector<double>& ReferenceBlock::at(const std::string& key) const
{
    const auto found = numbers.find(key);
    if (found == numbers.end())
        throw std::runtime_error("reference case " + name + " has no " + key);
    return found->second;
}

std::vector<ReferenceBlock> readReferenceBlocks(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::vector<ReferenceBlock> blocks;
    ReferenceBlock current;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string key;
        if (!(words >> key) || key[0] == '#')
            continue;
        if (key == "case") {
            // Starting afresh drops the keys gathered so far; only an end line stores a block.
            current = ReferenceBlock();
            words >> current.name;
        } else if (key == "end") {
            blocks.push_back(current);
        } else {
            const std::string rest = line.substr(line.find(key) + key.size());
            std::istringstream values(rest);
            std::vector<double> numbers;
            for (double v; values >> v;)
                numbers.push_back(v);
            // Reading stops at the end of the line, which sets eof, or at the first word that is
            // no number. So "1.0 2.5" is stored as two numbers, "1.0 slow" as the word "1.0", and
            // a key alone as an empty list.
            if (values.eof()) {
                current.numbers[key] = numbers;
            } else {
                std::istringstream text(rest);
                text >> current.words[key];
            }
        }
    }
    return blocks;
}
