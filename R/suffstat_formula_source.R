# A formula over chunks or over a table: every chunk goes through
# model.frame() and model.matrix() as lm() would take it, with the levels of
# every factor fixed for the whole source (from a first pass over it, or
# given through 'xlev'), so that every chunk expands into the same columns.

formula_source_suffstat <- function(formula, data, call, ..., xlev = NULL, table = NULL,
                                    query = NULL, chunk_rows = 1e5) {
  reject_unknown(...)
  if (!inherits(formula, "formula")) fail("'formula' must be a formula")
  if (!is.null(call$subset)) fail("'subset' is for data in memory; select the rows in the reader or the query")
  na_action <- if (is.null(call$na.action)) stats::na.omit else eval(call$na.action, parent.frame(2L))
  if (!is.null(xlev) && (!is.list(xlev) || is.null(names(xlev)))) {
    fail("'xlev' must be a named list of the levels of factors")
  }
  prepare <- NULL
  if (inherits(data, "DBIConnection")) {
    if (!requireNamespace("DBI", quietly = TRUE)) fail("a database connection needs the package DBI")
    chunk_rows <- check_count(chunk_rows, "chunk_rows", lower = 1)
    source <- sql_source(data, table, query)
    ss <- with_read_snapshot(data, {
      fields <- sql_fields(data, source)
      design <- chunk_terms(formula, fields, xlev)
      check_sql_columns(fields, design$variables, numeric = design$numeric)
      for (name in setdiff(design$text, names(xlev))) {
        values <- sql_get(data, sprintf("SELECT DISTINCT %s FROM %s",
                                         DBI::dbQuoteIdentifier(data, name), source))[[1L]]
        design$xlev[[name]] <- sort(unique(as.character(values[!is.na(values)])))
      }
      prepare <- formula_chunks(design, na_action)
      attr(prepare, "numeric") <- design$numeric
      sql_fetch(data, source, design$variables, chunk_rows, prepare)
    })
  } else {
    if (!is.null(table) || !is.null(query)) fail("'table' and 'query' are for a database connection")
    if (is.function(data)) {
      first <- data()
      if (is.null(first)) fail("no chunk was read: the first call returned NULL")
      design <- chunk_terms(formula, first, xlev)
      missing_levels <- setdiff(design$text, names(xlev))
      if (length(missing_levels)) {
        fail("a reader is read once, so the levels of the factor '%s' cannot be found from the data: give them in 'xlev'",
             missing_levels[1L])
      }
      next_chunk <- function() {
        if (is.null(first)) return(data())
        chunk <- first
        first <<- NULL
        chunk
      }
    } else {
      data <- data[!vapply(data, is.null, TRUE)]
      if (length(data) == 0L) fail("'data' holds no chunk")
      design <- chunk_terms(formula, data[[1L]], xlev)
      for (name in setdiff(design$text, names(xlev))) {
        design$xlev[[name]] <- sort(unique(unlist(lapply(data, function(chunk) {
          v <- chunk[[name]]
          if (is.factor(v)) levels(v)[unique(as.integer(v[!is.na(v)]))] else unique(as.character(v[!is.na(v)]))
        }))))
      }
      k <- 0L
      next_chunk <- function() {
        k <<- k + 1L
        if (k <= length(data)) data[[k]]
      }
    }
    prepare <- formula_chunks(design, na_action)
    ss <- read_chunks(next_chunk, prepare, total = if (is.list(data)) length(data))
  }
  # The expansion of the chunks, as the first chunk's model.matrix() made it.
  design <- environment(prepare)$design
  ss$intercept <- design$intercept
  for (name in c("terms", "xlevels", "contrasts")) ss[[name]] <- design[[name]]
  ss$xlevels <- design$xlev[names(design$xlev) %in% design$text]
  ss$call <- generic_call(call)
  ss
}

# The terms of the formula over the columns of a first chunk (or of the
# table's columns), the variables it reads, and which of them hold text or
# factors, whose levels must be fixed.
chunk_terms <- function(formula, columns, xlev) {
  columns <- as.data.frame(columns, check.names = FALSE)
  terms <- stats::terms(formula, data = columns)
  variables <- all.vars(terms)
  absent <- setdiff(variables, names(columns))
  if (length(absent)) fail("the data have no column '%s'", absent[1L])
  text <- variables[vapply(variables, function(v) {
    is.character(columns[[v]]) || is.factor(columns[[v]])
  }, TRUE)]
  text <- union(text, intersect(names(xlev), variables))
  if (attr(terms, "response") == 0L) fail("'formula' needs a response on its left-hand side")
  response <- all.vars(formula[[2L]])
  if (any(response %in% text)) fail("the response of 'formula' must be numeric")
  list(terms = terms, variables = variables, text = text, numeric = setdiff(variables, text),
       xlev = as.list(xlev), intercept = attr(terms, "intercept") == 1L)
}

# The preparation of chunks for read_chunks() under a formula: its model
# frame with the fixed levels, and its design.
formula_chunks <- function(design, na_action) {
  function(chunk, k) {
    mf <- model_step(stats::model.frame(design$terms, chunk, xlev = design$xlev,
                                        na.action = na_action),
                     sprintf("cannot build the model frame of chunk %d", k))
    made <- setdiff(names(mf)[vapply(mf, is.factor, TRUE)], names(design$xlev))
    if (length(made)) {
      fail("'%s' is a factor made in the formula, whose levels would differ between chunks: give them in 'xlev'",
           made[1L])
    }
    part <- frame_block(mf, design$terms, k)
    if (k == 1L) design$contrasts <<- part$contrasts
    c(part, dropped = nrow(chunk) - nrow(mf))
  }
}

# The design of a block of a model frame, with the response last, checked.
frame_block <- function(mf, terms, k) {
  if (!is.null(stats::model.offset(mf))) {
    fail("'offset' needs the rows of the data; form the sufficient statistics of the response less the offset instead")
  }
  y <- mf[[1L]]
  if (!is.numeric(y) || is.object(y) || !is.null(dim(y))) {
    fail("the response of 'formula' must be numeric")
  }
  attr(mf, "terms") <- terms
  mm <- model_step(stats::model.matrix(terms, mf), sprintf("cannot build the design of chunk %d", k))
  keep <- colnames(mm) != "(Intercept)"
  z <- cbind(mm[, keep, drop = FALSE], y, deparse.level = 0)
  dimnames(z) <- NULL
  if (anyNA(z)) fail("chunk %d contains missing values", k)
  if (!is.finite(sum(z))) fail("chunk %d contains infinite values", k)
  list(z = z, names = c(colnames(mm)[keep], "y"), contrasts = attr(mm, "contrasts"))
}
