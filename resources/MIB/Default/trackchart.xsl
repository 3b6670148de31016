<?xml version="1.0" encoding="UTF-8"?>
<!-- A chart page of the Default skin (see charts.xsl). -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="charts.xsl"/>
  <xsl:include href="labeling.xsl"/>
</xsl:stylesheet>
