// The .Call entries of a fit's set-up (entry/chain_setup.h).
//
// bridge_setup_call(data, build): data = list(y = <N doubles>, X = <N x P
// double matrix>), build "lean" or "wide" (ModelBuild). Builds the model
// with the BLAS as the caller has set it, and returns it as an external
// pointer, which bridge_chain_call takes as data$setup.
// bridge_setup_free_call(setup): frees the model now rather than when the
// pointer is collected; the pointer then holds none.
#include <memory>
#include <stdexcept>

#include "entry/call_entries.h"
#include "entry/call_frame.h"
#include "entry/chain_setup.h"
#include "entry/model_build_arg.h"

namespace {

struct ChainSetup {
    ModelBuild build;
    std::unique_ptr<BridgeRegression> model;
};

SEXP setup_tag()
{
    return Rf_install("tarnwick_chain_setup");
}

ChainSetup* setup_of(SEXP x)
{
    if (TYPEOF(x) != EXTPTRSXP || R_ExternalPtrTag(x) != setup_tag())
        throw std::invalid_argument("'setup' must be the set-up of a fit (bridge_setup_call)");
    return static_cast<ChainSetup*>(R_ExternalPtrAddr(x));
}

void free_setup(SEXP x)
{
    delete static_cast<ChainSetup*>(R_ExternalPtrAddr(x));
    R_ClearExternalPtr(x);
    // X and y need no longer stay alive for it.
    R_SetExternalPtrProtected(x, R_NilValue);
}

}

BridgeRegression* shared_model(SEXP x, const Frame<double>& X, const Frame<double>& y,
                               ModelBuild build)
{
    const ChainSetup* setup = setup_of(x);
    if (!setup) return nullptr;
    const BridgeRegression& m = *setup->model;
    if (setup->build != build || m.X.data != X.data || m.y.data != y.data ||
        m.X.rows != X.rows || m.P != X.cols)
        throw std::invalid_argument("'setup' was made from other data or with another build");
    return setup->model.get();
}

extern "C" SEXP bridge_setup_call(SEXP data, SEXP build_)
{
    return call_entry([&](CallOutputs& out) {
        const SEXP X_ = list_element(data, "data", "X");
        const SEXP y_ = list_element(data, "data", "y");
        const Frame<double> X = real_matrix(X_, "X");
        const Frame<double> y = real_vector(y_, "y", X.rows);
        auto setup = std::make_unique<ChainSetup>();
        setup->build = model_build_arg(build_);
        if (setup->build == ModelBuild::standard)
            throw std::invalid_argument("a set-up is built \"lean\" or \"wide\"");
        setup->model = std::make_unique<BridgeRegression>(X, y, setup->build);
        ChainSetup* held = setup.get();
        const SEXP ptr = r_call([&] {
            SEXP keep = PROTECT(Rf_allocVector(VECSXP, 2));
            SET_VECTOR_ELT(keep, 0, X_);
            SET_VECTOR_ELT(keep, 1, y_);
            SEXP ptr = PROTECT(R_MakeExternalPtr(held, setup_tag(), keep));
            R_RegisterCFinalizerEx(ptr, free_setup, TRUE);
            UNPROTECT(2);
            return ptr;
        });
        setup.release();
        out.value("setup", ptr);
    });
}

extern "C" SEXP bridge_setup_free_call(SEXP setup)
{
    return call_entry([&](CallOutputs& out) {
        const bool held = setup_of(setup) != nullptr;
        free_setup(setup);
        out.integer("freed", held);
    });
}
