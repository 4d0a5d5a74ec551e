/* A plug-in without the E2E_Calculate export: its only function has
 * another name. */
__attribute__((visibility("default"))) int E2E_Compute(unsigned int value)
{
    return (int)(value * 2u);
}
