SELECT 1
FROM X  
/* block */
