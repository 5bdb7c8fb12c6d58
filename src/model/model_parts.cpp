// The model taken apart into what it derived from its rows, and put
// together again from those parts and the same rows.
#include <stdexcept>
#include <string>

#include "model/bridge_regression.h"

namespace {

// n elements for one of the sizes allowed, else the part is refused.
void check_size(const Block<double>& part, const char* name, size_t a, size_t b)
{
    if (part.size() != a && part.size() != b)
        throw std::invalid_argument(std::string("the model part '") + name +
                                    "' does not fit the design");
}

}

BridgeRegression::BridgeRegression(const F& X_, const F& y_, ModelParts parts)
    : P(X_.cols), N(X_.rows), y(y_), X(X_), r0(parts.r0), rotated_rss(parts.rotated_rss)
{
    const size_t p = P, square = p * p;
    check_size(parts.XX, "XX", 0, square);
    check_size(parts.tV, "tV", 0, square);
    for (const Block<double>* v : {&parts.col_ss, &parts.Xy, &parts.bhat, &parts.a, &parts.d})
        check_size(*v, "vector", 0, p);
    if (parts.c.size() > p || (rotated_rss && (parts.tV.size() != square ||
                                               parts.d.size() < parts.c.size())))
        throw std::invalid_argument("the model part 'c' does not fit the design");
    XX = std::move(parts.XX);
    col_ss = std::move(parts.col_ss);
    Xy = std::move(parts.Xy);
    bhat = std::move(parts.bhat);
    tV = std::move(parts.tV);
    a = std::move(parts.a);
    d = std::move(parts.d);
    c = std::move(parts.c);
}

ModelParts BridgeRegression::parts() const
{
    ModelParts p;
    p.XX = XX;
    p.col_ss = col_ss;
    p.Xy = Xy;
    p.bhat = bhat;
    p.tV = tV;
    p.a = a;
    p.d = d;
    p.c = c;
    p.r0 = r0;
    p.rotated_rss = rotated_rss;
    return p;
}
