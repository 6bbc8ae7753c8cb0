#pragma once
// Failures of the platform value wrappers: a value could not be made, or a
// value of the wrong kind was handed to a typed wrapper. They carry nothing.

#include <exception>

class cf_exception : public std::exception
{
public:
    const char* what() const noexcept override { return "cf_exception"; }
};

// A value could not be created.
class cf_bad_create : public cf_exception
{
public:
    const char* what() const noexcept override { return "cf_bad_create"; }
};

// A value of the wrong kind was handed to a typed wrapper.
class cf_bad_type : public cf_exception
{
public:
    const char* what() const noexcept override { return "cf_bad_type"; }
};
