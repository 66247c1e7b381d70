#pragma once
// A grid over a level: the cells rock fills, each cell's room to the nearest rock, and the cheapest
// way between two cells that keeps a given room. Routes through a cave are planned on it.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/display/geometry.h"

namespace route {

class ClearanceGrid {
  public:
    // A grid of square cells of `cell` level units over width x height (at least one cell).
    ClearanceGrid(double width, double height, double cell);

    int nx() const { return nx_; }
    int ny() const { return ny_; }
    double cell() const { return cell_; }
    int size() const { return nx_ * ny_; }

    // Marks as rock the cells whose centres lie inside a convex polygon (any winding) or a disc.
    void fillConvex(const std::vector<engine::Point>& corners);
    void fillDisc(engine::Point centre, double radius);
    // Measures every cell's room: the exact distance from its centre to the nearest rock cell's
    // centre, less half a cell (0 on rock; huge when there is no rock). Call after the fills.
    void measure();

    bool contains(double x, double y) const;
    int cellOf(double x, double y) const; // the nearest cell, clamped into the grid
    engine::Point centreOf(int cell) const;
    bool solid(int cell) const { return solid_[size_t(cell)] != 0; }
    float room(int cell) const { return room_[size_t(cell)]; }
    // The room at a point; outside the grid, that of the nearest cell.
    float roomAt(double x, double y) const;

    // Costs of cells for a search: a cell with no value cannot be entered.
    using CellCost = std::function<std::optional<double>(int cell)>;
    // The cheapest 8-connected way from one cell to another, both included; each step costs its
    // length times the cost of the cell it enters. Empty when there is none.
    std::vector<int> path(int from, int to, const CellCost& cost) const;
    // The cost of the cheapest way from `from` to every cell (infinity where there is none).
    std::vector<double> distances(int from, const CellCost& cost) const;

    // The same searches on costs worked out once for every cell (infinity: cannot be entered), for
    // a caller that searches the same costs again and again: a table lookup in place of a call.
    using CostTable = std::vector<double>;
    CostTable tabulate(const CellCost& cost) const;
    std::vector<int> path(int from, int to, const CostTable& cost) const;
    std::vector<double> distances(int from, const CostTable& cost) const;
    // The ways on to each stop in turn from the last one reached (`from` at first): empty where a
    // stop cannot be reached, and the next way then starts where the last one ended.
    std::vector<std::vector<int>> legs(int from, const std::vector<int>& stops, const CostTable& cost) const;

  private:
    int nx_ = 1, ny_ = 1;
    double cell_ = 10;
    std::vector<uint8_t> solid_;
    std::vector<float> room_;
};

} // namespace route
