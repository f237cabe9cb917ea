// The database builder's shared parts (zena_databases): reading the
// d3-celestial feature collections, the constellation boundaries as
// polygons, and the fields as the databases write them. databases.cpp
// builds the constellation databases and writes all four; deep_sky.cpp
// builds DEEPOBJ.
#ifndef ZENARA_TOOLS_CATALOGUES_DATABASES_H
#define ZENARA_TOOLS_CATALOGUES_DATABASES_H

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace database {

struct Polygon {
    std::string abbreviation;
    std::vector<std::pair<double, double>> points;  // (longitude -180..180, latitude)
    bool holds_north_pole;
};

// An angle brought to (-180, 180], degrees.
double Wrap180(double a);
// A number with at most `decimals` decimals and no trailing zeros.
std::string Decimal(double v, int decimals);
// The feature collection in the file, or false with a message on
// standard error.
bool LoadJson(const std::string &path, nlohmann::json *doc);
// A number field (a number, or text that starts with one); 999 when it
// holds none.
double Number(const nlohmann::json &v);
// A text field; empty when it holds none.
std::string Text(const nlohmann::json &v);
std::string NoSpaces(std::string s);
// The constellation boundaries (constellations.bounds.json in dir), and
// the abbreviation of the one that holds (ra, dec), degrees; empty when
// none does.
bool LoadBounds(const std::string &dir, std::vector<Polygon> *bounds);
std::string ConstellationOf(const std::vector<Polygon> &bounds, double ra, double dec);

// The lines of DEEPOBJ, brightest first, ended by its end line, from the
// Messier list, the objects made by hand and the brightest NGC and IC
// objects of dir; false with a message on standard error.
bool BuildDeepSky(const std::string &dir, std::vector<std::string> *out);

}  // namespace database

#endif
